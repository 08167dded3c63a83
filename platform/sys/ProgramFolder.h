#pragma once

#include <string>

// The folder that holds the executable (with DATA/ and PHOTO/ beside it),
// as a native path ending in '/'. Tests point it elsewhere.
std::string programFolder();

// Replaces the program folder for tests; an empty path restores the real one.
void setProgramFolderOverride(const std::string& folder);

#pragma once

class FolderLock;

// Claims the book's DATA folder for this run, before anything of the book is
// read, so that two programs never work on one book: the second would
// overwrite what the first saved. The claim lasts while the lock is held.
//
// False when another running program already uses the folder: the user has
// then been told, and the program must end without reading or writing
// anything. Otherwise true: a missing DATA folder keeps its own report at
// start, and a folder that cannot be locked at all is used unclaimed, as
// before.
bool ClaimDataFolder(FolderLock& claim);

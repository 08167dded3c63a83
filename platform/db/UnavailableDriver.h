#pragma once

#include "platform/db/DbDriver.h"

namespace db {

// An engine that does not exist: available() is false and everything fails.
// It stands for a machine where no database engine can be created.
std::unique_ptr<Driver> makeUnavailableDriver();

} // namespace db

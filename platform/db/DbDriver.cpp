/*
 * Builds the engine for each new database object: a stored factory, when one is set, makes it,
 * otherwise the SQLite driver does.
 */
#include "platform/db/DbDriver.h"

#include "platform/db/SqliteDriver.h"

namespace db {

namespace {

// A function-local static, so the factory exists on first use and an empty one means no override.
DriverFactory& overrideFactory()
{
    static DriverFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<Driver> makeDefaultDriver()
{
    return overrideFactory() ? overrideFactory()() : makeSqliteDriver();
}

void setDefaultDriverFactory(DriverFactory factory)
{
    overrideFactory() = std::move(factory);
}

} // namespace db

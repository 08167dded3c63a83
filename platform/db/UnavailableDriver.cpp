/*
 * Supplies a Driver whose every operation fails: available() is false, open() yields no
 * connection, compact() fails and lastError() returns a fixed message; each makeUnavailableDriver
 * call hands out a fresh instance.
 */
#include "platform/db/UnavailableDriver.h"

namespace db {

namespace {

class UnavailableDriver : public Driver {
public:
    bool available() const override { return false; }
    std::unique_ptr<Connection> open(const std::string&, const OpenOptions&) override { return nullptr; }
    bool compact(const std::string&, const std::string&) override { return false; }
    const std::string& lastError() const override { return message_; }

private:
    std::string message_ = "no database engine is available";
};

} // namespace

std::unique_ptr<Driver> makeUnavailableDriver()
{
    return std::make_unique<UnavailableDriver>();
}

} // namespace db

#pragma once

#include "platform/db/DbDriver.h"

namespace db {

// The database engine over SQLite 3.
//
// - open never creates a file. A missing or empty file, a file that is not an
//   SQLite database, a legacy Access-format file ("Standard Jet DB" /
//   "Standard ACE DB" signature) and any password fail at open time.
//   Exclusive opening holds SQLite's exclusive locking mode.
// - execute runs exactly one statement; rows affected come from that statement
//   alone (definitions and pragmas affect none).
// - Transactions nest as savepoints.
// - A cursor reads all rows when it is opened. It can append rows when all its
//   fields come from one table (not a view): values go in as bound
//   parameters, and a text for a numeric field must be a plain number.
// - compact writes a compacted copy next to the file and renames it over the
//   file, so a failure leaves the file untouched. Text is ordered by SQLite's
//   binary collation (there is no locale-specific collating order).
std::unique_ptr<Driver> makeSqliteDriver();

} // namespace db

#pragma once

#include <string_view>

namespace db {

// Field type codes as the DAO type library numbers them (DataTypeEnum); the
// table engine quotes the values of dbText and dbMemo fields.
enum DaoType : int {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,   // 16-bit
    dbLong = 4,      // 32-bit
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
    dbBigInt = 16,
    dbDecimal = 20,
};

// The DAO type code for a column's declared SQL type, matched case-blind on
// the type's first word (any "(n)" size ignored):
//
//   TEXT, VARCHAR, CHAR, NVARCHAR, NCHAR, CHARACTER, STRING -> dbText (10)
//   MEMO, LONGTEXT, CLOB, LONGCHAR, NTEXT                            -> dbMemo (12)
//   INTEGER, INT, LONG, MEDIUMINT, COUNTER, AUTOINCREMENT           -> dbLong (4)
//   BIGINT, INT8                                                     -> dbBigInt (16)
//   SMALLINT, SHORT, INT2                                            -> dbInteger (3)
//   TINYINT, BYTE                                                    -> dbByte (2)
//   BIT, BOOLEAN, BOOL, YESNO, LOGICAL                               -> dbBoolean (1)
//   REAL, DOUBLE, FLOAT, FLOAT8                                      -> dbDouble (7)
//   SINGLE, FLOAT4                                                   -> dbSingle (6)
//   CURRENCY, MONEY                                                  -> dbCurrency (5)
//   DECIMAL, NUMERIC                                                 -> dbDecimal (20)
//   DATE, DATETIME, TIMESTAMP, TIME                                  -> dbDate (8)
//   BLOB, LONGBINARY, BINARY, VARBINARY, IMAGE, OLEOBJECT            -> dbLongBinary (11)
//   no declared type                                                 -> dbMemo (12)
//   anything else: by SQLite's affinity rules -> "INT" in the name dbLong,
//   "CHAR"/"CLOB"/"TEXT" dbText, "BLOB" dbLongBinary, "REAL"/"FLOA"/"DOUB"
//   dbDouble, otherwise dbDecimal (numeric affinity)
int daoTypeForDeclaredType(std::string_view declaredType);

// True for the types whose values are numbers (stored values must parse as one).
bool isNumericDaoType(int daoType);

} // namespace db

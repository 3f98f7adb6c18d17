// The SQLite wrapper's public surface: values and failures, the connection, statements,
// cursors, scripts and the transaction guard.
//
//   Connection db;                                   // one per database file
//   db.open(path);
//   {
//       Transaction tx(db);
//       Cursor c = db.cursor();
//       c.execute("INSERT INTO t(a) VALUES(?)", {SQLiteData::fromText(text)});
//       tx.commit();
//   }
//   Cursor c = db.cursor();
//   for (bool row = c.execute("SELECT a FROM t"); row; row = c.next())
//       use(c.getText(0));
//   c.close();
//   db.close();
#pragma once

#include "corvel/database/sqlite/Connection.h"
#include "corvel/database/sqlite/Cursor.h"
#include "corvel/database/sqlite/Data.h"
#include "corvel/database/sqlite/Errors.h"
#include "corvel/database/sqlite/Script.h"
#include "corvel/database/sqlite/Statement.h"
#include "corvel/database/sqlite/Transaction.h"

// Forward declarations of the engine's handle types, so that the wrapper's headers do not
// pull in sqlite3.h. Only the wrapper's own sources talk to the engine.
#pragma once

extern "C" {
typedef struct sqlite3 sqlite3;
typedef struct sqlite3_stmt sqlite3_stmt;
typedef struct sqlite3_context sqlite3_context;
typedef struct sqlite3_value sqlite3_value;
}

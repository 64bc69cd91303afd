#pragma once

// SQLite's handle types, declared without <sqlite3.h> (whose typedefs name these same types), so
// that a header passing handles along does not hand SQLite's whole C API to every file including it.
struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;

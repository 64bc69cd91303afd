#pragma once

// libpq's handle types, declared without <libpq-fe.h> (whose typedefs name these same types), so
// that a header passing connections and results along does not hand libpq's C API to every file.
struct pg_cancel;
struct pg_conn;
struct pg_result;

// The one lookup the preference pages make in the content database themselves: whether a
// table has a row whose column holds a value (an about-page or sticky-post id, an author's or
// a template's id in the entries). Table and column come from the program (the active site's
// entry table, fixed column names) and reach the SQL text quoted; the value is bound.
#pragma once

#include "tarnwick/db/Sql.h"

#include <string>

namespace tarnwick::preference {

// True when a row comes back; a failure is logged ("exists catch <engine error>\r\nsql: <text>")
// and answers false. The cursor is closed on every path.
bool rowExists(const std::string& table, const std::string& column, const db::sql::SQLiteData& value);

}  // namespace tarnwick::preference

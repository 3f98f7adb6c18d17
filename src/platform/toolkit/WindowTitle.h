// Window titles that show their text exactly as given. Qt reads "[*]" in a window title as the
// place of the unsaved-changes mark and leaves it out while the window has none, so a title
// built from a name the user typed goes through here.
#pragma once

#include <QString>

#include <string>

class QWidget;

namespace platform::toolkit {

// The title that Qt shows as `text`: every "[*]" doubled.
QString windowTitleText(const std::string& text);
// Sets the window's title to show `text` as it stands.
void setWindowTitle(QWidget* window, const std::string& text);

}  // namespace platform::toolkit

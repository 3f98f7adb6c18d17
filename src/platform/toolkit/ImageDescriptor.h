// An image descriptor names an image file (a path or a Qt resource path such as
// ":/tarnwick/icons/save16.gif") and makes the image from it on request. A descriptor is a
// plain value: making one touches no Qt GUI object, so descriptors may exist before the
// QApplication; createImage needs the QApplication.
//
// Images of this toolkit are QIcons: every picture that the file holds (an .ico holds
// several sizes) becomes one size of the icon.
#pragma once

#include <QIcon>

#include <string>

namespace platform::toolkit {

class ImageDescriptor {
public:
    ImageDescriptor() = default;
    static ImageDescriptor createFromFile(std::string path) { return ImageDescriptor(std::move(path)); }

    bool isNull() const { return path_.empty(); }
    const std::string& path() const { return path_; }

    // Decodes the file. A null descriptor, a missing file or one that does not decode gives a
    // null icon. Throws std::logic_error when no QApplication exists.
    QIcon createImage() const;

    bool operator==(const ImageDescriptor&) const = default;

private:
    explicit ImageDescriptor(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

}  // namespace platform::toolkit

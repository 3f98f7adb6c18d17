#include "platform/toolkit/ImageDescriptor.h"

#include "platform/toolkit/Display.h"

#include <QImageReader>
#include <QPixmap>

#include <stdexcept>

namespace platform::toolkit {

QIcon ImageDescriptor::createImage() const
{
    if (!displayExists())
        throw std::logic_error("an image was asked for before the application exists: " + path_);
    QIcon icon;
    if (path_.empty())
        return icon;
    // Read every picture of the file ourselves rather than QIcon(path), which would defer the
    // decoding and hand out a non-null icon for a file that cannot be read.
    QImageReader reader(QString::fromStdString(path_));
    do {
        QImage image = reader.read();
        if (image.isNull())
            break;
        icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    return icon;
}

}  // namespace platform::toolkit

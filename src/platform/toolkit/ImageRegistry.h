// A map from a key (here: an icon's file name) to an image descriptor, and to the image made
// from it on first request. Registering decodes nothing. An image, once made, is cached: asking
// twice gives the same image (equal QIcon::cacheKey). The cache is dropped when the display
// is disposed, so no icon outlives the QApplication; a later request makes it anew.
// Not copyable (the display's dispose listener refers to the registry).
#pragma once

#include "platform/toolkit/ImageDescriptor.h"

#include <QIcon>

#include <map>
#include <string>
#include <vector>

namespace platform::toolkit {

class ImageRegistry {
public:
    ImageRegistry() = default;
    ~ImageRegistry();
    ImageRegistry(const ImageRegistry&) = delete;
    ImageRegistry& operator=(const ImageRegistry&) = delete;

    // Registers the descriptor under the key; a key that is already registered keeps its first
    // descriptor (returns false).
    bool put(const std::string& key, ImageDescriptor descriptor);

    // The image of the key, made on first request; a null icon for a key that is not registered
    // or whose file does not decode. Needs the QApplication.
    QIcon get(const std::string& key) const;
    // The descriptor of the key; a null descriptor when not registered. Needs no QApplication.
    ImageDescriptor getDescriptor(const std::string& key) const;

    // The keys in registration order.
    const std::vector<std::string>& keys() const { return order_; }

private:
    void dropImages() const;

    std::map<std::string, ImageDescriptor> descriptors_;
    std::vector<std::string> order_;
    mutable std::map<std::string, QIcon> images_;
    mutable int disposeListener_ = 0;
};

}  // namespace platform::toolkit

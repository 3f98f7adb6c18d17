/*
 * Keeps descriptors by key and caches the icons made from them. The first image made registers a
 * display dispose listener that empties the cache, and the destructor removes that listener.
 */
#include "platform/toolkit/ImageRegistry.h"

#include "platform/toolkit/Display.h"

namespace platform::toolkit {

ImageRegistry::~ImageRegistry()
{
    if (disposeListener_)
        removeDisposeListener(disposeListener_);
}

bool ImageRegistry::put(const std::string& key, ImageDescriptor descriptor)
{
    if (!descriptors_.emplace(key, std::move(descriptor)).second)
        return false;
    order_.push_back(key);
    return true;
}

QIcon ImageRegistry::get(const std::string& key) const
{
    if (auto it = images_.find(key); it != images_.end())
        return it->second;
    auto found = descriptors_.find(key);
    if (found == descriptors_.end())
        return {};
    QIcon image = found->second.createImage();
    // The display's listeners are emptied when they run, so dropImages resets the id and the first
    // image made after disposal registers again.
    if (!disposeListener_)
        disposeListener_ = addDisposeListener([this] { dropImages(); });
    images_.emplace(key, image);
    return image;
}

ImageDescriptor ImageRegistry::getDescriptor(const std::string& key) const
{
    auto found = descriptors_.find(key);
    return found == descriptors_.end() ? ImageDescriptor() : found->second;
}

void ImageRegistry::dropImages() const
{
    disposeListener_ = 0;
    images_.clear();
}

}  // namespace platform::toolkit

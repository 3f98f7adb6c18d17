#include "platform/toolkit/SashForm.h"

#include <QList>

#include <stdexcept>

namespace platform::toolkit {

SashForm::SashForm(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setChildrenCollapsible(false);
}

void SashForm::setWeights(const std::vector<int>& weights)
{
    if (weights.size() != static_cast<std::size_t>(count()))
        throw std::invalid_argument("sash form: one weight per child");
    QList<int> sizes;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] < 0)
            throw std::invalid_argument("sash form: negative weight");
        setStretchFactor(static_cast<int>(i), weights[i]);
        // Sizes set before the first layout are taken as proportions of the real length.
        sizes.append(weights[i] * 1000);
    }
    setSizes(sizes);
    weights_ = weights;
}

}  // namespace platform::toolkit

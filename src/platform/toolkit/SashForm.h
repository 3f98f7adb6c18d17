// A split pane whose children share its length by weights: setWeights({2, 6}) gives the first
// child a quarter and keeps that share when the pane is resized (until the user drags the
// sash).
#pragma once

#include <QSplitter>

#include <vector>

namespace platform::toolkit {

class SashForm : public QSplitter {
    Q_OBJECT

public:
    explicit SashForm(Qt::Orientation orientation, QWidget* parent = nullptr);

    // One weight per child, in child order; throws std::invalid_argument otherwise or for a
    // negative weight.
    void setWeights(const std::vector<int>& weights);
    const std::vector<int>& getWeights() const { return weights_; }

private:
    std::vector<int> weights_;
};

}  // namespace platform::toolkit

#pragma once

#include <filesystem>
#include <gtkmm/drawingarea.h>
#include <memory>

namespace rlottie {
class Animation;
}

// Plays a Lottie JSON animation in a loop, at its own frame rate, scaled to fit
// the widget. Without a loadable file the widget stays empty.
class LottieAnimationView : public Gtk::DrawingArea {
public:
    explicit LottieAnimationView(const std::filesystem::path& file);
    ~LottieAnimationView() override;

    bool hasAnimation() const { return animation_ != nullptr; }
    std::size_t currentFrame() const { return frame_; }

private:
    void draw(const Cairo::RefPtr<Cairo::Context>& context, int width, int height);
    bool advance(const Glib::RefPtr<Gdk::FrameClock>& clock);

    std::unique_ptr<rlottie::Animation> animation_;
    std::size_t frame_ = 0;
    gint64 startTime_ = -1;
};

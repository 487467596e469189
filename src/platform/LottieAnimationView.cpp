/*
 * Plays a Lottie file as a GTK drawing area driven by the frame clock. The tick callback turns
 * elapsed frame time into a frame index and redraws only when the index changes. draw renders that
 * frame with rlottie straight into a cairo image surface sized to fit the widget. Without a loaded
 * animation nothing ticks and draw paints nothing.
 */
#include "LottieAnimationView.h"

#include <algorithm>
#include <cairomm/surface.h>
#include <gdkmm/frameclock.h>
#include <rlottie.h>

// An empty path skips loading, so animation_ stays empty; the tick callback is only installed for
// a loaded animation.
LottieAnimationView::LottieAnimationView(const std::filesystem::path& file)
{
    if (!file.empty())
        animation_ = rlottie::Animation::loadFromFile(file.string(), false);
    set_draw_func(sigc::mem_fun(*this, &LottieAnimationView::draw));
    if (animation_)
        add_tick_callback(sigc::mem_fun(*this, &LottieAnimationView::advance));
}

LottieAnimationView::~LottieAnimationView() = default;

bool LottieAnimationView::advance(const Glib::RefPtr<Gdk::FrameClock>& clock)
{
    const gint64 now = clock->get_frame_time();
    // A negative start time means no frame has been seen yet; the first tick fixes frame 0 at that
    // time.
    if (startTime_ < 0)
        startTime_ = now;
    const double seconds = static_cast<double>(now - startTime_) / G_USEC_PER_SEC;
    const auto frames = std::max<std::size_t>(animation_->totalFrame(), 1);
    // The frame comes from elapsed time, not a tick count, so slow frames skip ahead; 2.5 s at 30
    // fps over 60 frames gives 75 % 60 = 15. The max of 1 keeps the modulo from dividing by zero.
    const auto frame = static_cast<std::size_t>(seconds * animation_->frameRate()) % frames;
    if (frame != frame_) {
        frame_ = frame;
        queue_draw();
    }
    // Returning true keeps the tick callback installed for the widget's lifetime.
    return true;
}

void LottieAnimationView::draw(const Cairo::RefPtr<Cairo::Context>& context, int width, int height)
{
    if (!animation_ || width <= 0 || height <= 0)
        return;
    // Render at the widget's size (scaled to fit, aspect kept) rather than
    // stretching a bitmap.
    std::size_t naturalWidth = 0, naturalHeight = 0;
    animation_->size(naturalWidth, naturalHeight);
    if (naturalWidth == 0 || naturalHeight == 0)
        return;
    // The smaller ratio fits both sides; a 300×100 widget with a 200×200 animation gives 0.5, so
    // 100×100, drawn at offset (100, 0).
    const double scale = std::min(static_cast<double>(width) / naturalWidth, static_cast<double>(height) / naturalHeight);
    const int renderWidth = std::max(1, static_cast<int>(naturalWidth * scale));
    const int renderHeight = std::max(1, static_cast<int>(naturalHeight * scale));
    

    auto surface = Cairo::ImageSurface::create(Cairo::Surface::Format::ARGB32, renderWidth, renderHeight);
    // rlottie writes premultiplied native-endian ARGB32, cairo's own format.
    surface->flush();
    rlottie::Surface target(reinterpret_cast<uint32_t*>(surface->get_data()), renderWidth, renderHeight,
                            surface->get_stride());
    animation_->renderSync(frame_, target);
    surface->mark_dirty();

    context->set_source(surface, (width - renderWidth) / 2.0, (height - renderHeight) / 2.0);
    context->paint();
}

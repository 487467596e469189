#pragma once

#include <sigc++/signal.h>
#include <string>

// The state of the exam page that the exam screen and the page host observe.
// Every assignment counts as a change: a finished page is news even when it
// lands on the same address with the same title.
class WebViewModel {
public:
    explicit WebViewModel(std::string link);
    WebViewModel(const WebViewModel&) = delete;
    WebViewModel& operator=(const WebViewModel&) = delete;

    const std::string& link() const { return link_; }
    bool didFinishLoading() const { return didFinishLoading_; }
    const std::string& pageTitle() const { return pageTitle_; }

    void setLink(std::string link);
    void setDidFinishLoading(bool didFinishLoading);
    void setPageTitle(std::string pageTitle);

    // Emitted after each assignment, on the main thread.
    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    std::string link_;
    bool didFinishLoading_ = false;
    std::string pageTitle_;
    sigc::signal<void()> changed_;
};

#include "ExamWindowOpener.h"

#include "HostingWindow.h"
#include "WindowPlacement.h"

void openExamWindow(DesktopApplication& application, const std::string& title, unsigned styleMask,
                    ContentRect contentRect, std::unique_ptr<Gtk::Widget> rootView)
{
    auto window = std::make_shared<HostingWindow>();
    window->set_default_size(contentRect.width, contentRect.height);
    window->set_decorated(styleMask & Titled);
    window->set_deletable(styleMask & Closable);
    // Minimising is the window manager's; GTK 4 has no switch for it.
    window->set_resizable(styleMask & Resizable);
    application.adoptWindow(window);
    WindowPlacement::centreWhenMapped(*window);
    window->set_title(title);
    window->present();
    // Shown first, content second: the content is drawn with the next frame.
    window->setRootView(std::move(rootView));
}

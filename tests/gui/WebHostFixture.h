#pragma once

#include "Alert.h"
#include "AnsweringAlerts.h"
#include "ChildProcess.h"
#include "GuiTestTools.h"
#include "GLibOwnership.h"
#include "MainLoopWait.h"
#include "PageState.h"
#include "StdoutRecorder.h"
#include "TempFolder.h"
#include "WebEngine.h"
#include "WebViewHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <sstream>
#include <unistd.h>

// A page host in a window of its own, on a fresh engine session, against the
// loopback exam service; documents go to a temporary Downloads folder.
class WebHostFixture : public testing::Test {
protected:
    void SetUp() override { settings_.examServiceOrigin = service_.origin(); }

    void TearDown() override
    {
        host_.reset();
        window_.close();
    }

    // Shows a host whose model starts at the address (a path of the exam
    // service, or a whole address).
    WebViewHost& open(const std::string& address)
    {
        const std::string link = address.starts_with("/") ? service_.origin() + address : address;
        model_ = std::make_shared<WebViewModel>(link);
        host_ = std::make_unique<WebViewHost>(model_, engine_, settings_, desktop_, page_);
        host_->setGuardTickHook([this] { ++guardTicks_; });
        window_.set_child(host_->widget());
        window_.set_default_size(1200, 800);
        window_.present();
        return *host_;
    }

    // Waits for a finished page whose address holds the text, for its title
    // (the engine may report it just after the finish; every exam page has
    // one) and for the updates that these bring.
    bool waitForPage(const std::string& text)
    {
        const int ticksBefore = guardTicks_;
        const bool finished = runMainLoopUntil([&] {
            return model_->didFinishLoading() && model_->link().find(text) != std::string::npos
                && !model_->pageTitle().empty();
        });
        drainMainLoop();
        return finished && guardTicks_ > ticksBefore;
    }

    // Returns once everything already queued on the main loop has run.
    void drainMainLoop() { ASSERT_TRUE(::drainMainLoop()); }

    // The value of a script run in the page, as text; absent on an error.
    std::optional<std::string> evaluate(const std::string& script) { return evaluateScript(host_->webView(), script); }

    std::string currentAddress() const
    {
        const char* address = webkit_web_view_get_uri(host_->webView());
        return address ? address : "";
    }

    std::vector<std::filesystem::path> filesUnder(const std::filesystem::path& folder) const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
        return files;
    }

    ExamServiceProcess service_;
    WebEngine engine_;
    // What the engine learned of the page: this test's own.
    PageState page_;
    Settings settings_ = Settings::defaults();
    TempFolder home_;
    const std::filesystem::path downloads_ = home_ / "Downloads";
    std::shared_ptr<AnsweringAlerts> alerts_ = std::make_shared<AnsweringAlerts>(0);
    std::vector<std::filesystem::path> shownInViewer_;
    DownloadDesktop desktop_ {
        alerts_,
        [this](std::string*) -> std::optional<std::filesystem::path> {
            std::filesystem::create_directories(downloads_);
            return downloads_;
        },
        [this](const std::filesystem::path& file) { shownInViewer_.push_back(file); },
    };
    Gtk::Window window_;
    std::shared_ptr<WebViewModel> model_;
    std::unique_ptr<WebViewHost> host_;
    int guardTicks_ = 0;
};

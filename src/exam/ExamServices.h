#pragma once

#include "Alert.h"
#include "BundleInfo.h"
#include "DesktopApplication.h"
#include "DownloadDesktop.h"
#include "ExamGuards.h"
#include "ExamSession.h"
#include "PositionRule.h"
#include "RunningApplications.h"
#include "Settings.h"
#include "WebEngine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// What the exam window works with. The application wires the real services;
// tests replace only what they cannot own (the serial number, the random
// draw, a modal answer, the running applications behind the guard checks).
struct ExamServices {
    DesktopApplication& application;
    ExamSession& session;
    const Settings& settings;
    const WebEngine& engine;
    std::shared_ptr<AlertPresenter> alerts;
    BundleInfo bundle;
    GuardChecks guardChecks;
    DownloadDesktop downloads;
    std::function<std::optional<std::string>()> serialNumber;
    PositionRule::UniformDraw uniformDraw;
    // The machine's running applications, for the exam window's lockdown on
    // an X11 desktop; without them the exam runs with the guards alone.
    RunningApplicationSource* otherApplications = nullptr;
};

#pragma once

#include "Alert.h"

#include <vector>

// The candidate's answer to every alert, given in advance; remembers what
// each alert showed.
class AnsweringAlerts final : public AlertPresenter {
public:
    explicit AnsweringAlerts(int answer) : answer_(answer) { }
    int runModal(const Alert& alert) override
    {
        shown.push_back(alert);
        return answer_;
    }
    void answerWith(int answer) { answer_ = answer; }

    std::vector<Alert> shown;

private:
    int answer_;
};

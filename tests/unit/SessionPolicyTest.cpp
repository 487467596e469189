/*
 * Checks, for each pairing of the three session kinds with the unguarded-session setting, what
 * SessionPolicy::forSession reports: the kind is passed through, starting other programs depends
 * only on the kind, and a refusal text for the exam appears only for an unguarded desktop when
 * unguarded sessions are not allowed.
 */
#include "SessionPolicy.h"

#include <gtest/gtest.h>

namespace {
TEST(SessionPolicy, WhatEachKindOfSessionChanges)
{
    const std::string refusal
        = "Sınav bu oturumda açılamaz. Oturumu kapatıp giriş ekranında \"Korvalis Sınav Oturumu\"nu seçin.";
    struct Case {
        SessionKind kind;
        bool unguardedSessionAllowed;
        bool startsOtherPrograms;
        std::optional<std::string> examRefusal;
    };
    const std::vector<Case> cases = {
        {SessionKind::X11Desktop, false, true, std::nullopt},
        {SessionKind::X11Desktop, true, true, std::nullopt},
        {SessionKind::KioskSession, false, false, std::nullopt},
        {SessionKind::KioskSession, true, false, std::nullopt},
        {SessionKind::UnguardedDesktop, false, true, refusal},
        {SessionKind::UnguardedDesktop, true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto policy = SessionPolicy::forSession(c.kind, c.unguardedSessionAllowed);
        // The trace number is twice the kind's integer value plus one when the setting is on, so
        // each of the six cases prints a distinct number as long as the kinds have distinct
        // values.
        SCOPED_TRACE(static_cast<int>(c.kind) * 2 + c.unguardedSessionAllowed);
        EXPECT_EQ(policy.kind, c.kind);
        EXPECT_EQ(policy.startsOtherPrograms, c.startsOtherPrograms);
        EXPECT_EQ(policy.examRefusal, c.examRefusal);
    }
}
}

// Fixture for tests that drive the show's frame loop in their own process through the offline
// harness: a GL context (GLTest), the repository root as working folder (the show loads its
// data by relative paths) and the fixed clock installed before the music is opened.
//
// NOTE: the show loads once and keeps its state for the whole process: one run per test, and
// CTest runs every test in a process of its own.
#pragma once

#include "offline_show.h"
#include "render.h"

#include "support/gl_context.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

class OfflineShowTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_EQ(passCount, 0) << "the show runs once per process: run one test at a time (CTest does)";
        root = std::make_unique<ScopedWorkingDirectory>(QRB_SOURCE_DIR);
        // The clock seam applies from the next music init on.
        offlineShow_installClock();
    }

    std::unique_ptr<ScopedWorkingDirectory> root;
};

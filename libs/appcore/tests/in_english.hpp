#pragma once

// Runs each test in English and puts the process-wide language back after.

#include "kelvra/appcore/text/i18n.hpp"

#include <gtest/gtest.h>

namespace kelvra::appcore::testing {

class InEnglish : public ::testing::Test {
protected:
    void SetUp() override { i18n::set_current_language(i18n::Lang::En); }
    void TearDown() override { i18n::set_current_language(saved_); }

private:
    i18n::Lang saved_ = i18n::current_language();
};

}

// Test helper: what the tests of the three modes (the dialogue, batch mode
// and edge lists) share, the helpers they call by their short names.
#ifndef PRIETENI_TEST_MODE_TESTS_H_
#define PRIETENI_TEST_MODE_TESTS_H_

#include "every_way.h"
#include "fake_streams.h"
#include "model.h"
#include "reading/options.h"
#include "run/run.h"
#include "runner.h"
#include "same_bytes.h"
#include "texts.h"
#include "transcripts.h"

// Included once by each test file of a mode, in which these names are its
// own.
// NOLINTBEGIN(google-build-namespaces,cert-dcl59-cpp)
namespace {

using prieteni::Mode;
using prieteni::Options;
using prieteni_test::edges;
using prieteni_test::expect_every_way;
using prieteni_test::from_zero;
using prieteni_test::FullDisk;
using prieteni_test::in_mode;
using prieteni_test::InputThatStops;
using prieteni_test::kHead;
using prieteni_test::kInputEnded;
using prieteni_test::kInputFailed;
using prieteni_test::kOutputFailed;
using prieteni_test::kRefused;
using prieteni_test::kSelfPair;
using prieteni_test::kUsers;
using prieteni_test::modelled;
using prieteni_test::Outcome;
using prieteni_test::PiecewiseInput;
using prieteni_test::relation_prompts;
using prieteni_test::repeat;
using prieteni_test::run_on;
using prieteni_test::same_bytes;
using prieteni_test::strict;

}  // namespace
// NOLINTEND(google-build-namespaces,cert-dcl59-cpp)

#endif  // PRIETENI_TEST_MODE_TESTS_H_

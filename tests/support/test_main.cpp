// The test programs' main. On Windows it prints each failed or skipped test part itself, as GoogleTest's result
// printer does, but without the printer's second copy for a debugger (OutputDebugStringA). That call raises an
// exception, and under Wine emulated by qemu-i386 an exception crashes the process once it has a second thread,
// which GoogleTest starts the first time a test reports a part: a skip or a failure then ended the program
// before its summary.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

#if defined(_WIN32)
// Forwards every event to GoogleTest's own printer, but prints the test part results itself.
class PartsOnStdout : public ::testing::TestEventListener {
 public:
  explicit PartsOnStdout(::testing::TestEventListener* printer) : printer_(printer) {}

  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.type() == ::testing::TestPartResult::kSuccess) return;
    const char* kind = result.skipped() ? "Skipped\n" : result.failed() ? "Failure\n" : "Unknown result type";
    std::printf("%s %s%s\n", ::testing::internal::FormatFileLocation(result.file_name(), result.line_number()).c_str(),
                kind, result.message());
    std::fflush(stdout);
  }

  void OnTestProgramStart(const ::testing::UnitTest& u) override { printer_->OnTestProgramStart(u); }
  void OnTestIterationStart(const ::testing::UnitTest& u, int i) override { printer_->OnTestIterationStart(u, i); }
  void OnEnvironmentsSetUpStart(const ::testing::UnitTest& u) override { printer_->OnEnvironmentsSetUpStart(u); }
  void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& u) override { printer_->OnEnvironmentsSetUpEnd(u); }
  void OnTestSuiteStart(const ::testing::TestSuite& s) override { printer_->OnTestSuiteStart(s); }
  void OnTestStart(const ::testing::TestInfo& t) override { printer_->OnTestStart(t); }
  void OnTestEnd(const ::testing::TestInfo& t) override { printer_->OnTestEnd(t); }
  void OnTestSuiteEnd(const ::testing::TestSuite& s) override { printer_->OnTestSuiteEnd(s); }
  void OnEnvironmentsTearDownStart(const ::testing::UnitTest& u) override { printer_->OnEnvironmentsTearDownStart(u); }
  void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& u) override { printer_->OnEnvironmentsTearDownEnd(u); }
  void OnTestIterationEnd(const ::testing::UnitTest& u, int i) override { printer_->OnTestIterationEnd(u, i); }
  void OnTestProgramEnd(const ::testing::UnitTest& u) override { printer_->OnTestProgramEnd(u); }

 private:
  std::unique_ptr<::testing::TestEventListener> printer_;
};
#endif

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#if defined(_WIN32)
  // The default printer is the one that the flags chose, brief or not.
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  if (::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer()))
    listeners.Append(new PartsOnStdout(printer));
#endif
  return RUN_ALL_TESTS();
}

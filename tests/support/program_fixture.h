#pragma once

#include <gtest/gtest.h>

#include "mainpanel/gen_block_form.h"
#include "support/test_env.h"

// A started program whose windows the test drives; start-up must report nothing.
class ProgramFixture : public ::testing::Test {
 protected:
  explicit ProgramFixture(QStringList args = {QStringLiteral("orvanta")}) : program(std::move(args)) {}
  void SetUp() override { ASSERT_TRUE(platform.messages.empty()) << platform.messages[0].toStdString(); }
  QImage Picture(const std::string& relative) { return LoadPicture(program.ctx, relative); }
  bool Shows(ImageControl* c, const std::string& relative) { return c->Picture() == Picture(relative); }

  TestProgram program;
  FakePlatform& platform = program.platform;
  // Created here, so the references below find every window; as for a user
  // who once answered the safety question.
  Forms& f = (program.dir.AcceptSafety(), program.Create(), *program.forms);
  TGenBlockForm& gen = *f.GenBlockForm;
};

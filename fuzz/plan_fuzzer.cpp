// The own-format plan reader against arbitrary bytes.
#include "plan_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckPlanReader(data, size, QStringLiteral("fuzz.plan"));
  return 0;
}

// What the two network classes ("www" and "MMail") share: read the parameter file named by the
// one class argument, let the runner reuse the file, do the transfer and report its outcome.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Transfer.h"

// Returns the exit status: 0 done, 1 the transfer failed, 2 no readable parameter file.
int RunTransferClass(std::string_view className, const std::vector<std::string>& args,
                     const std::function<helper::TransferOutcome(const std::string&)>& transfer);

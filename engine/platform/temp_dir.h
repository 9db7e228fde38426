// A fresh folder of one's own under the system's temporary folder.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Makes "<tmp>/<prefix>XXXXXX" with a name no other process has (mkdtemp), readable by its
// owner alone; "" when it cannot be made. Two runs at once, even where every process has the
// same id (the browser build's), never share one.
std::string makeTempDir(std::string_view prefix);

}  // namespace engine

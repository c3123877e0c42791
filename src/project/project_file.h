// Reading and writing the three-line project file.
#pragma once

namespace kvl {} // namespace kvl

#pragma once
// One shader program from GLSL sources; the scene and the UI renderers share it.

#include <string>
#include <string_view>

namespace engine::desktop {

/// Compiles and links a vertex and a fragment shader. Needs a current GL context. Returns the
/// program, or 0 with `error` naming `what` and GL's own message; nothing is left behind then.
unsigned CompileGlProgram(const char* vertexSource, const char* fragmentSource, std::string_view what,
                          std::string& error);

}  // namespace engine::desktop

# The browser build's libraries, as the targets the desktop build finds on the system: header-only ones from
# the Debian packages' headers, Bullet and SDL2 from the WebAssembly builds that scripts/web_libs.sh caches,
# GL ES 3 (as WebGL 2) and OpenAL from emscripten itself.
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/web_libs.sh --print-paths
                OUTPUT_VARIABLE web_paths OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE web_paths_result)
if(NOT web_paths_result EQUAL 0)
  message(FATAL_ERROR "scripts/web_libs.sh --print-paths failed")
endif()
string(REPLACE "\n" ";" web_paths "${web_paths}")
list(GET web_paths 1 ZEPHRA_WEB_BULLET)
list(GET web_paths 2 ZEPHRA_WEB_SDL2)
foreach(prefix IN ITEMS ${ZEPHRA_WEB_BULLET} ${ZEPHRA_WEB_SDL2})
  if(NOT EXISTS ${prefix}/done)
    message(FATAL_ERROR "${prefix} is not built: run `bash scripts/deps.sh web` first")
  endif()
endforeach()

# Only these folders of /usr/include: the rest is the desktop's C library, which must not shadow emscripten's.
set(web_headers ${CMAKE_BINARY_DIR}/web_include)
file(MAKE_DIRECTORY ${web_headers})
foreach(dir nlohmann glm)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run `bash scripts/deps.sh web` first")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers})
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_headers})
add_library(Threads::Threads INTERFACE IMPORTED)  # the browser build runs on one thread
# Debian's libstb carries the compiled functions for the desktop; here they are compiled from its headers.
set(web_stb ${CMAKE_BINARY_DIR}/web_stb.cpp)
# Written only when it changes, so a new configure does not relink the game.
file(CONFIGURE OUTPUT ${web_stb} CONTENT "// The stb functions the game calls, compiled from Debian's headers.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
")
add_library(zephra_web_stb STATIC ${web_stb})
target_include_directories(zephra_web_stb SYSTEM PUBLIC /usr/include/stb)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::STB INTERFACE zephra_web_stb)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${ZEPHRA_WEB_BULLET}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${ZEPHRA_WEB_BULLET}/lib/libBulletDynamics.a
                      ${ZEPHRA_WEB_BULLET}/lib/libBulletCollision.a ${ZEPHRA_WEB_BULLET}/lib/libLinearMath.a)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${ZEPHRA_WEB_SDL2}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${ZEPHRA_WEB_SDL2}/lib/libSDL2.a)

add_library(PkgConfig::GLES INTERFACE IMPORTED)
target_link_options(PkgConfig::GLES INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
# As on the desktop, the headers are included without their AL/ folder.
target_include_directories(OpenAL::OpenAL SYSTEM INTERFACE ${EMSCRIPTEN_SYSROOT}/include/AL)
target_link_libraries(OpenAL::OpenAL INTERFACE openal)

# Exceptions on everywhere: a malformed file must log its error, as on the desktop, not abort.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# CMake 3.25 knows no whole-archive linking for emscripten; wasm-ld takes the same flags as GNU ld.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The static site in the build folder: zephra.js/.wasm, the packaged content and fonts (zephra.data), the
# page, the web app manifest, the offline worker and the icons.
set_target_properties(zephra PROPERTIES SUFFIX ".js")
set(web_fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(web_preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
foreach(font IN LISTS web_fonts)
  # At the path the UI overlay opens on the desktop too.
  list(APPEND web_preload "SHELL:--preload-file ${font}@${font}")  # SHELL: CMake drops repeated options
endforeach()
target_link_options(zephra PRIVATE
    ${web_preload}
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sTOTAL_STACK=1048576
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=FS,callMain
    -lidbfs.js
    -lhtml5)
# The packaged files are link inputs: a changed scene or shader relinks.
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET zephra APPEND PROPERTY LINK_DEPENDS ${web_content})

# The page and the worker name the build in their cache key, so a new build replaces an installed one.
string(TIMESTAMP ZEPHRA_WEB_BUILD "%Y%m%d%H%M%S" UTC)
foreach(file index.html manifest.webmanifest service-worker.js)
  configure_file(${CMAKE_SOURCE_DIR}/web/${file} ${CMAKE_BINARY_DIR}/${file} @ONLY)
endforeach()

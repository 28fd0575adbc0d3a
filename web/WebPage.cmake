# WebPage.cmake: the browser build's executable and the page around it. The page folder
# (TINTORIX_PAGE_DIR, build/web by default) holds only what a static host serves.
set(TINTORIX_PAGE_DIR ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the browser build's page is written")
set(WEB_ASSETS ${CMAKE_BINARY_DIR}/assets-web)
find_program(DEBIAN_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)  # has Debian's fontTools

# The page's assets: the level packs as they are, DejaVu Sans cut down to the characters the
# game draws (Latin, punctuation, arrows, simple shapes), hints kept so that it draws as on the
# desktop; without the OpenType layout and math tables, which the page's SDL_ttf (built without a
# shaper) never reads. They are page files of their own (web/make_page.py cuts the packs into blocks), fetched
# by the page beside the WebAssembly and written under /assets before main() starts.
set(FONT_CHARACTERS "U+0020-007E,U+00A0-017F,U+2010-205E,U+20AC,U+2190-21FF,U+2212,U+25A0-25FF,U+2713,U+2717")
set(DEJAVU /usr/share/fonts/truetype/dejavu)
set(WEB_ASSET_FILES)
foreach(face DejaVuSans DejaVuSans-Bold)
  add_custom_command(OUTPUT ${WEB_ASSETS}/fonts/${face}.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_ASSETS}/fonts
    COMMAND ${DEBIAN_PYTHON} -m fontTools.subset ${DEJAVU}/${face}.ttf --unicodes=${FONT_CHARACTERS}
            --drop-tables+=GPOS,GSUB,GDEF,MATH
            --output-file=${WEB_ASSETS}/fonts/${face}.ttf
    DEPENDS ${DEJAVU}/${face}.ttf VERBATIM)
  list(APPEND WEB_ASSET_FILES ${WEB_ASSETS}/fonts/${face}.ttf)
endforeach()
file(GLOB LEVEL_PACKS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/Levels/*.bin)
foreach(pack ${LEVEL_PACKS})
  get_filename_component(name ${pack} NAME)
  add_custom_command(OUTPUT ${WEB_ASSETS}/Levels/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${pack} ${WEB_ASSETS}/Levels/${name} DEPENDS ${pack} VERBATIM)
  list(APPEND WEB_ASSET_FILES ${WEB_ASSETS}/Levels/${name})
endforeach()
add_custom_target(web_assets DEPENDS ${WEB_ASSET_FILES})

# The browser's facilities (fetch, Web Audio, tabs, the share sheet) for the app's WebPlatform.
file(GLOB_RECURSE WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
add_library(tintorix_platform_web STATIC ${WEB_PLATFORM_SOURCES})
tintorix_layer(tintorix_platform_web platform_web platform/web)
target_link_libraries(tintorix_platform_web PUBLIC tintorix_platform)
target_link_libraries(tintorix_app PUBLIC tintorix_platform_web)
add_executable(tintorix ${CMAKE_SOURCE_DIR}/src/app/main_web.cpp)
target_link_libraries(tintorix PRIVATE tintorix_app)
add_dependencies(tintorix web_assets)
set_target_properties(tintorix PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${TINTORIX_PAGE_DIR}
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/storage.js;${CMAKE_SOURCE_DIR}/web/pre.js")
target_link_options(tintorix PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  -sFORCE_FILESYSTEM=1
  "SHELL:-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=addRunDependency,removeRunDependency,ccall"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/storage.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js")
# The page, the manifest, the icons and the service worker (whose cache name follows the files).
add_custom_target(web_page ALL
  COMMAND ${DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/web/make_page.py --source ${CMAKE_SOURCE_DIR}
          --page ${TINTORIX_PAGE_DIR} --assets ${WEB_ASSETS} --version ${PROJECT_VERSION}
  DEPENDS tintorix web_assets ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/sw.js
          ${CMAKE_SOURCE_DIR}/web/make_page.py VERBATIM)

# The yardstick of the page's figures (bench/web_run.py): SDL2 alone, linked the same way.
set(TINTORIX_BARE_PAGE_DIR ${CMAKE_SOURCE_DIR}/build/web-bare CACHE PATH "Where the bare SDL2 page is written")
add_executable(bare_sdl_page EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/bare_sdl_page.cpp)
target_link_libraries(bare_sdl_page PRIVATE SDL2::SDL2-static)
set_target_properties(bare_sdl_page PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${TINTORIX_BARE_PAGE_DIR})
target_link_options(bare_sdl_page PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=2)
add_custom_command(TARGET bare_sdl_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/bench/bare_sdl_page.html ${TINTORIX_BARE_PAGE_DIR}/index.html
  VERBATIM)

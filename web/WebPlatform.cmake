# The web edition's stand-ins for the desktop's libraries, under the target names the libraries
# of src/ link: OpenGL and GLU are the compatibility layer over WebGL 2 (web/gl), zlib is
# inflation through the page's pako (web/zlib), libjpeg and libpng are stb_image and
# stb_image_write (web/codecs); nlohmann-json, tinygltf and stb are the Debian packages' headers.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "VELKOR_WEB builds with emscripten: run scripts/web-build")
endif()
set(VELKOR_WEB_DIR ${CMAKE_SOURCE_DIR}/web)

# The header-only libraries, each seen through a folder that holds it alone, so that nothing
# else of the build machine's /usr/include can stand in for emscripten's own headers.
set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(header nlohmann tiny_gltf.h stb)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "/usr/include/${header} is missing: scripts/install-deps installs it")
  endif()
  file(CREATE_LINK /usr/include/${header} ${web_headers}/${header} SYMBOLIC)
endforeach()
add_library(velkor_web_headers INTERFACE)
target_include_directories(velkor_web_headers SYSTEM INTERFACE ${web_headers})

# What the emscripten release's C++ library lacks, given to every file of the build.
add_compile_options("SHELL:-include ${VELKOR_WEB_DIR}/compat/LibcxxGaps.h")

# Exceptions are thrown and caught across the core (its loads fail through them).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# OpenGL 1.x and GLU over WebGL 2. Its headers stand in for libepoxy's and GLU's.
add_library(velkor_webgl STATIC ${VELKOR_WEB_DIR}/gl/GLCompat.cpp ${VELKOR_WEB_DIR}/gl/GLCompatShader.cpp)
target_include_directories(velkor_webgl PUBLIC ${VELKOR_WEB_DIR}/gl/include)

# zlib's inflate and CRC-32 through pako.
add_library(velkor_webzlib STATIC ${VELKOR_WEB_DIR}/zlib/ZlibInflate.cpp)
target_include_directories(velkor_webzlib PUBLIC ${VELKOR_WEB_DIR}/zlib/include)

# The code of stb_image, stb_image_write and tinygltf.
add_library(velkor_webstb STATIC ${VELKOR_WEB_DIR}/codecs/StbImplementation.cpp ${VELKOR_WEB_DIR}/codecs/TinyGltfImplementation.cpp)
target_link_libraries(velkor_webstb PUBLIC velkor_web_headers)
target_include_directories(velkor_webstb PUBLIC ${VELKOR_WEB_DIR}/codecs)
target_compile_options(velkor_webstb PRIVATE -w)  # third-party code, not ours to warn about

function(velkor_web_stand_in name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
velkor_web_stand_in(PkgConfig::Epoxy velkor_webgl)
velkor_web_stand_in(OpenGL::GLU velkor_webgl)
velkor_web_stand_in(ZLIB::ZLIB velkor_webzlib)
velkor_web_stand_in(JPEG::JPEG velkor_webstb)
velkor_web_stand_in(PNG::PNG velkor_webstb)
velkor_web_stand_in(nlohmann_json::nlohmann_json velkor_web_headers)
velkor_web_stand_in(TinyGLTF::TinyGLTF velkor_webstb)

# The files of src/textures the web edition replaces (see src/textures/CMakeLists.txt).
set(VELKOR_WEB_CODECS ${VELKOR_WEB_DIR}/codecs/JPGDecodeStb.cpp ${VELKOR_WEB_DIR}/codecs/PNGFileStb.cpp)
set(VELKOR_WEB_DDS ${VELKOR_WEB_DIR}/textures/DDSWeb.cpp)

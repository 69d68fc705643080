# Shared build settings and the helpers each folder's CMakeLists.txt uses.

if(VC_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VC_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Our own code builds without warnings.
function(vc_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror=return-type)
endfunction()

# vc_library(<name> [DEPS targets...] [PRIVATE_DEPS targets...])
# Makes vc_<name> from every .cpp below the calling folder.
function(vc_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(vc_${name} STATIC ${srcs})
    target_include_directories(vc_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(vc_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    vc_warnings(vc_${name})
  else()
    add_library(vc_${name} INTERFACE)
    target_include_directories(vc_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(vc_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Sets `out` to the sources in and below `folder`, so that a new file needs no entry in a list.
function(kavu_sources out folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Adds the sources of the calling folder to the library.
function(kavu_library_folder)
  kavu_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  target_sources(kavu_objects PRIVATE ${sources})
endfunction()

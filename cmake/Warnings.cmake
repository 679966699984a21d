# Our own targets build with warnings as errors; third-party headers come in as
# system includes, so their warnings do not count.
function(bubbles_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    # GCC 12 at -O3 reports overlapping copies inside std::string's own
    # inlined code (a known false positive); keep it a warning, not an error.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
endfunction()

# One static library from every .cpp under a folder, minus the given sub-folders.
function(bubbles_glob_sources out dir)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(_ex IN LISTS ARGN)
        list(FILTER _srcs EXCLUDE REGEX "${dir}/${_ex}/")
    endforeach()
    set(${out} ${_srcs} PARENT_SCOPE)
endfunction()

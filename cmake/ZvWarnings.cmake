# One set of warnings for every target of the tree; ZV_WERROR turns them into errors (CI's gcc build).
function(zv_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    if(ZV_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Every target of ours builds with the same warnings.
function(kavrino_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion)
endfunction()

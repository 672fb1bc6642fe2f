# Compiles SOURCE with the macro DEFINE, if any, syntax alone: with EXPECT,
# the compiler must refuse it and say EXPECT (a regular expression) on the
# way, so that the refusal is for the fault meant; without, it must accept
# it. Run by ctest: cmake -DCOMPILER=... -DINCLUDE=... -DSOURCE=...
# [-DDEFINE=...] [-DEXPECT=...] -P compile_fails.cmake
set(flags -std=c++20 -fsyntax-only -Wall -Wextra -I${INCLUDE})
if(DEFINE)
    list(APPEND flags -D${DEFINE})
endif()
execute_process(COMMAND ${COMPILER} ${flags} ${SOURCE} RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT EXPECT)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${SOURCE} does not compile as it is:\n${said}")
    endif()
elseif(status EQUAL 0)
    message(FATAL_ERROR "${SOURCE} compiled with ${DEFINE}")
elseif(NOT said MATCHES "${EXPECT}")
    message(FATAL_ERROR "${SOURCE} with ${DEFINE} failed, but saying nothing of ${EXPECT}:\n${said}")
endif()

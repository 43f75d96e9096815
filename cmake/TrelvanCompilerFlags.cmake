# Warnings and floating-point rules for every target.
#
# The engine's results are defined to the bit: contracting a*b+c into a fused
# multiply-add changes rounding, so contraction is off everywhere.
add_compile_options(-Wall -Wextra -ffp-contract=off)

set(TRELVAN_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
if(TRELVAN_SANITIZE)
  add_compile_options(-fsanitize=${TRELVAN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TRELVAN_SANITIZE})
endif()

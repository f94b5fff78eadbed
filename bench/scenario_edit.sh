# shellcheck shell=bash
# Editing the example scenario for the bench scripts: set_after and the
# headers of the records they change. Sourced, not run.

# The scenario FILE with the line after HEADER replaced by VALUE (the other
# lines as they are, their CR LF line ends too), on stdout.
set_after() {  # set_after FILE HEADER VALUE
  awk -v h="$2" -v v="$3" '{line = $0; sub(/\r$/, "", line)}
    skip {print v "\r"; skip = 0; next} {print} line == h {skip = 1}' "$1"
}

# shellcheck disable=SC2034  # each script uses some of them
{
  lots='"Number of lots to simulate"'
  out='"Output file name:"'
  fcs='"Number of FCS Samples / Month for Large, Small, and Very Small Plants"'
  product='"Number of Product Samples / Month for Large, Small, and Very Small Plants"'
  schemes='"FCS random and systematic sampling, Lot random and systematic sampling"'
  added='"Added Lspp to FCS during contamintion event: mean and std dev"'
}

#!/usr/bin/env bash
# Checks that scripts/setup.sh installs everything the build uses. A package
# that came as another's recommendation, or was installed by hand, is on this
# machine but not on a fresh one (setup installs with --no-install-recommends),
# so each file the build reads must belong to a package that setup names or
# that one of those needs through Depends.
#
#   scripts/check_packages.sh configure DIR   configure into DIR; on failure say
#                                             what CMake could not find; then
#                                             check the files CMake read
#   scripts/check_packages.sh built DIR       check the headers and libraries a
#                                             finished build in DIR used
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "check_packages: $*" >&2; exit 1; }
[ $# -eq 2 ] || fail "usage: $0 configure|built DIR"
mode=$1 dir=$2

# Packages setup names, those every Debian system has, and all they depend on
# (Depends and Pre-Depends, through virtual packages), among those installed.
needed_closure() {
  dpkg-query -W -f='${db:Status-Abbrev}\t${binary:Package}\t${Essential}\t${Priority}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
    awk -F'\t' -v named="$(bash scripts/setup.sh --list | tr '\n' ' ')" '
      function bare(s) { gsub(/\(.*\)|:[a-z0-9]+| /, "", s); return s }
      BEGIN { n = split(named, list, " "); for (i = 1; i <= n; i++) root[list[i]] = 1 }
      $1 !~ /^ii/ { next }
      {
        p = bare($2); installed[p] = 1; deps[p] = $6
        if ($3 == "yes" || $4 == "required") root[p] = 1
        k = split($5, pv, ","); for (i = 1; i <= k; i++) if (bare(pv[i]) != "") providers[bare(pv[i])] = providers[bare(pv[i])] " " p
      }
      END {
        for (p in root) if (p in installed) { seen[p] = 1; queue[++last] = p }
        for (head = 1; head <= last; head++) {
          g = split(deps[queue[head]], groups, /[,|]/)
          for (i = 1; i <= g; i++) {
            d = bare(groups[i]); if (d == "") continue
            cands = (d in installed ? d : "") providers[d]
            c = split(cands, each, " ")
            for (j = 1; j <= c; j++) if (!(each[j] in seen)) { seen[each[j]] = 1; queue[++last] = each[j] }
          }
        }
        for (p in seen) print p
      }'
}

# The CMake scripts under /usr that the configure step ran. (Its cache also
# holds what find_library merely came across, GLU for one, so that is left to
# the built check, which sees what was really linked.)
configured_files() {
  grep -oE '^/usr/[^()]+\.cmake' "$dir/cmake-trace.txt" || true
}

# Headers every object was compiled from and libraries every program linked.
built_files() {
  find "$dir" -name '*.o.d' -exec cat {} + | tr ' \\' '\n\n' | grep -E '^/usr/' || true
  find "$dir" -name link.txt -exec cat {} + | tr ' ' '\n' | grep -E '^/usr/' || true
}

configure() {
  mkdir -p "$dir"
  if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release --trace-expand --trace-redirect="$dir/cmake-trace.txt" \
      > "$dir/configure.log" 2>&1; then
    cat "$dir/configure.log" >&2
    echo >&2
    echo "check_packages: the CMake configure failed after scripts/setup.sh. What it requires and could not find:" >&2
    grep -hE 'Failed to find required|Could not find a package configuration file|Could not find a configuration file' \
      "$dir/configure.log" | sed 's/^ */  /' | sort -u >&2 || true
    echo "Everything it looked for and did not find (some are optional):" >&2
    grep -hE 'Could NOT find' "$dir/configure.log" | sed 's/^[- ]*/  /' | sort -u >&2 || true
    fail "add the Debian package that holds each of these to scripts/setup.sh (check with apt-cache depends: a Recommends is not installed on a fresh machine)."
  fi
}

case $mode in
  configure) configure; files=$(configured_files) ;;
  built) [ -d "$dir" ] || fail "no build folder $dir"; files=$(built_files) ;;
  *) fail "usage: $0 configure|built DIR" ;;
esac

closure=$(needed_closure)
paths=$(printf '%s\n' "$files" | { grep . || true; } | xargs -r realpath -s -m | sort -u)
[ -n "$paths" ] || fail "found no files the build used in $dir"
# dpkg -S answers "pkg[:arch][, pkg...]: path" for owned files and stays silent on others.
missing=$(printf '%s\n' "$paths" | { xargs -r dpkg -S 2>/dev/null || true; } | { grep -v '^diversion' || true; } |
  awk -F': ' -v closure="$(printf '%s ' $closure)" '
    BEGIN { n = split(closure, c, " "); for (i = 1; i <= n; i++) ok[c[i]] = 1 }
    {
      k = split($1, owners, ", "); covered = 0; named = ""
      for (i = 1; i <= k; i++) {
        sub(/:.*/, "", owners[i]); named = named (i > 1 ? " or " : "") owners[i]
        if (owners[i] in ok) covered = 1
      }
      if (!covered) { files[named]++; if (!(named in example)) example[named] = $2 }
    }
    END { for (p in files) printf "  %s (%d files, e.g. %s)\n", p, files[p], example[p] }' | sort)

if [ -n "$missing" ]; then
  echo "check_packages: the build in $dir uses packages that scripts/setup.sh does not install on a fresh machine:" >&2
  echo "$missing" >&2
  fail "name each of them in scripts/setup.sh."
fi
echo "check_packages: every file the $mode step in $dir used ($(printf '%s\n' "$paths" | wc -l) under /usr) comes from scripts/setup.sh's packages."

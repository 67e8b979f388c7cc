#!/usr/bin/env bash
# Reads every include of the libraries' sources and fails on one that points
# against the layers: app -> panels -> cipher, sequence -> text; cipher may
# include CRYPT's contract headers (tools/crypt/ExitCode.h, its exit statuses,
# and tools/crypt/LineProtocol.h, its lines and options) and nothing else of
# tools/; sound/ and print/ (modules app/ loads at run time) include nothing
# of ours, and app/ includes of print/ only its contract, PrinterSession.h;
# no widget below panels/.
set -u
root=${1:?usage: check-layers.sh SOURCE_ROOT}
cd "$root" || exit 2

# may FOLDER: the folders a folder's sources may include from.
may() {
  case $1 in
    text) echo "text" ;;
    cipher) echo "cipher text" ;;
    sequence) echo "sequence text" ;;
    panels) echo "panels cipher sequence text" ;;
    app) echo "app panels cipher sequence text" ;;
    sound) echo "sound" ;;
    print) echo "print" ;;
  esac
}

failed=0
for folder in text cipher sequence panels app sound print; do
  allowed=$(may "$folder")
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${rest#*:}")
    target=${included%%/*}
    [ "$target" = "$included" ] && continue # a generated header such as ui_X.h
    ok=0
    for one in $allowed; do [ "$target" = "$one" ] && ok=1; done
    case $folder:$included in
      cipher:tools/crypt/ExitCode.h | cipher:tools/crypt/LineProtocol.h) ok=1 ;;
      app:print/PrinterSession.h) ok=1 ;;
    esac
    case $target in app | panels | cipher | sequence | text | tools | sound | print) ;; *) ok=1 ;; esac
    if [ $ok = 0 ]; then
      echo "$file:$line: $folder/ must not include \"$included\""
      failed=1
    fi
  done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include "' "$folder" --include='*.h' --include='*.cpp')
done

widgets=$(grep -rl -E '\bQ(Widget|Dialog|ProgressDialog|PlainTextEdit|MainWindow|MessageBox)\b' \
  text cipher sequence tools sound --include='*.h' --include='*.cpp')
if [ -n "$widgets" ]; then
  echo "A widget below panels/:" $widgets
  failed=1
fi

[ $failed = 0 ] && echo "The layers hold: app -> panels -> cipher, sequence -> text; tools/ only through its exit statuses; sound/ and print/ on their own."
exit $failed

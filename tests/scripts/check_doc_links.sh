#!/bin/sh
# The README and the pages under docs/: every link to a file of the repository names one that
# exists, an anchor names a heading of that page, and the README links to every page (a page it
# does not name is one a newcomer never finds).
# check_doc_links.sh SOURCE_DIR
set -u
cd "$1" || exit 1
fail=0
# GitHub's anchor of a heading: lower case, punctuation dropped, blanks as hyphens.
anchors() {
    sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" | tr 'A-Z' 'a-z' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}
for page in README.md docs/*.md; do
    folder=$(dirname "$page")
    # Links as [text](target), one a line; addresses of other sites are not followed.
    for target in $(grep -o '\](\([^)]*\))' "$page" | sed 's/^](\(.*\))$/\1/' | grep -v '^[a-z]*://'); do
        file=${target%%#*}
        anchor=
        case $target in *'#'*) anchor=${target#*#} ;; esac
        if [ -z "$file" ]; then
            resolved=$page
        else
            resolved=$folder/$file
        fi
        if [ ! -e "$resolved" ]; then
            echo "FAIL: $page links to $target, which does not exist"
            fail=1
        elif [ -n "$anchor" ] && ! anchors "$resolved" | grep -qx -- "$anchor"; then
            echo "FAIL: $page links to $target: $resolved has no heading for #$anchor"
            fail=1
        fi
    done
done
for page in docs/*.md; do
    grep -q "](${page})" README.md || { echo "FAIL: README.md does not link to $page"; fail=1; }
done
[ $fail -eq 0 ] && echo "PASS: every link of the README and docs/ resolves; the README names every page"
exit $fail

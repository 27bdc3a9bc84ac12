#!/usr/bin/env bash
# Writes the small sample table the README's vxdbf examples use, people.dbf with its memo file
# people.dbt, with vxdbf's own create, append and delete: the same bytes every time.
#   scripts/make_people_table.sh [path/to/vxdbf [FOLDER]]   (defaults: build/tools/vxdbf/vxdbf, data)
set -euo pipefail
cd "$(dirname "$0")/.."
vxdbf=${1:-build/tools/vxdbf/vxdbf}
folder=${2:-data}
table=$folder/people.dbf

mkdir -p "$folder"
rm -f "$table" "$folder/people.dbt"
"$vxdbf" create "$table" NAME:C:20 CITY:C:16 BORN:D AMOUNT:N:9:2 MEMBER:L NOTES:M
{
  "$vxdbf" append "$table" NAME='Jürgen Müller' CITY=München BORN=1961-04-02 AMOUNT=1250.50 MEMBER=T \
    NOTES=$'Pays by invoice.\nCall before noon, not on Fridays.'
  "$vxdbf" append "$table" NAME='Anna Öztürk' CITY=Köln BORN=1985-11-23 AMOUNT=-37.20 MEMBER=F
  "$vxdbf" append "$table" NAME='Zoë Dubois' CITY=Zürich BORN=1999-12-31 AMOUNT=0.00 MEMBER=T NOTES='Moved in 2020.'
  "$vxdbf" append "$table" NAME='Björn Åström' CITY=Malmö AMOUNT=99999.99 MEMBER='?'
  "$vxdbf" append "$table" NAME='Gustav Weiß' CITY=Graz BORN=1950-01-15 AMOUNT=12.00 MEMBER=F NOTES='Left the club.'
} > /dev/null
"$vxdbf" delete "$table" 5
# The header's date of the last update, which would otherwise be today: 2026-01-01.
printf '\176\001\001' | dd of="$table" bs=1 seek=1 conv=notrunc status=none
echo "wrote $table and $folder/people.dbt"

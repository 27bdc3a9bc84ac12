/* The floor of an import: a bare C loop that reads CSV lines of four plain fields (no quotes),
 * formats each into a fixed-width dBase record (NAME C20, CITY C15, AMOUNT N10.2, BORN D8) and
 * writes the records behind a header in large writes. No checks, no code page, no memo: what
 * reading, formatting and writing alone cost.
 *   import_floor IN.csv OUT.dbf */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kRecord = 1 + 20 + 15 + 10 + 8, kHeader = 32 + 4 * 32 + 1 };

static void field(char* out, const char* text, size_t length, size_t width, int right) {
  if (length > width) length = width;
  memset(out, ' ', width);
  memcpy(out + (right ? width - length : 0), text, length);
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE *in = fopen(argv[1], "rb"), *out = fopen(argv[2], "wb");
  if (!in || !out) return 1;
  static char buffer[1 << 22];
  setvbuf(out, buffer, _IOFBF, sizeof buffer);
  unsigned char header[kHeader] = {0x03, 124, 1, 1};
  const char* names[] = {"NAME", "CITY", "AMOUNT", "BORN"};
  const char types[] = {'C', 'C', 'N', 'D'};
  const unsigned char widths[] = {20, 15, 10, 8};
  header[8] = kHeader & 255, header[9] = kHeader >> 8, header[10] = kRecord, header[11] = 0;
  for (int i = 0; i < 4; ++i) {
    unsigned char* d = header + 32 + 32 * i;
    strcpy((char*)d, names[i]);
    d[11] = (unsigned char)types[i];
    d[16] = widths[i];
    d[17] = i == 2 ? 2 : 0;
  }
  header[kHeader - 1] = 0x0D;
  fwrite(header, 1, kHeader, out);
  char line[4096], record[kRecord];
  unsigned count = 0;
  if (!fgets(line, sizeof line, in)) return 1; /* the header row */
  while (fgets(line, sizeof line, in)) {
    char* parts[4] = {line};
    for (int i = 1; i < 4; ++i) {
      parts[i] = strchr(parts[i - 1], ',');
      if (!parts[i]) return 1;
      *parts[i]++ = '\0';
    }
    parts[3][strcspn(parts[3], "\r\n")] = '\0';
    record[0] = ' ';
    field(record + 1, parts[0], strlen(parts[0]), 20, 0);
    field(record + 21, parts[1], strlen(parts[1]), 15, 0);
    char amount[32];
    const int n = snprintf(amount, sizeof amount, "%.2f", strtod(parts[2], NULL));
    field(record + 36, amount, (size_t)n, 10, 1);
    char born[8];
    memcpy(born, parts[3], 4), memcpy(born + 4, parts[3] + 5, 2), memcpy(born + 6, parts[3] + 8, 2);
    field(record + 46, born, 8, 8, 0);
    fwrite(record, 1, kRecord, out);
    ++count;
  }
  fputc(0x1A, out);
  fseek(out, 4, SEEK_SET);
  const unsigned char c[4] = {count & 255, count >> 8 & 255, count >> 16 & 255, count >> 24};
  fwrite(c, 1, 4, out);
  return fclose(out) == 0 ? 0 : 1;
}

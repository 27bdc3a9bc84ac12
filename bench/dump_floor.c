/* The floor a CSV dump of a DBF table is measured against: one pass over the file, no checks.
 * It reads the header and the field descriptors, then writes every live record as RFC 4180 CSV
 * (CRLF rows, a field quoted when it holds a comma, quote, CR or LF), character fields trimmed on
 * the right and converted from a single-byte code page to UTF-8, numbers trimmed, dates
 * YYYYMMDD written as YYYY-MM-DD, logicals as T or F. Output goes through one large buffer.
 *   dump_floor TABLE.DBF [CODEPAGE]   (CODEPAGE as iconv names it, default CP437)
 * Not a tool: damaged or unusual tables give whatever they give. */
#include <iconv.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kOutSize = 1 << 20, kMaxFields = 255 };

struct field {
  char type;
  unsigned offset, length;
};

static char out[kOutSize + 65536 * 6];
static size_t used;
static char utf8[256][4];
static unsigned char utf8_length[256];

static void flush_out(void) {
  fwrite(out, 1, used, stdout);
  used = 0;
}

static void code_page_table(const char* name) {
  iconv_t cd = iconv_open("UTF-8", name);
  for (unsigned b = 0; b < 256; ++b) {
    char in = (char)b, *pin = &in, *pout = utf8[b];
    size_t left = 1, room = 4;
    if (b < 0x80 || cd == (iconv_t)-1 || iconv(cd, &pin, &left, &pout, &room) == (size_t)-1) {
      utf8[b][0] = b == 0 ? ' ' : (char)b;
      utf8_length[b] = 1;
    } else {
      utf8_length[b] = (unsigned char)(4 - room);
    }
  }
  if (cd != (iconv_t)-1) iconv_close(cd);
}

static void text_cell(const unsigned char* p, unsigned n) {
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0)) --n;
  int quote = 0;
  for (unsigned i = 0; i < n; ++i) {
    if (p[i] == ',' || p[i] == '"' || p[i] == '\r' || p[i] == '\n') quote = 1;
  }
  if (quote) out[used++] = '"';
  for (unsigned i = 0; i < n; ++i) {
    if (p[i] < 0x80 && p[i] != 0) {
      if (p[i] == '"') out[used++] = '"';
      out[used++] = (char)p[i];
    } else {
      memcpy(out + used, utf8[p[i]], 4);
      used += utf8_length[p[i]];
    }
  }
  if (quote) out[used++] = '"';
}

static void number_cell(const unsigned char* p, unsigned n) {
  while (n > 0 && p[n - 1] == ' ') --n;
  while (n > 0 && *p == ' ') ++p, --n;
  memcpy(out + used, p, n);
  used += n;
}

static void date_cell(const unsigned char* p, unsigned n) {
  if (n != 8 || p[0] == ' ' || p[0] == '0') return;
  memcpy(out + used, p, 4);
  out[used + 4] = '-';
  memcpy(out + used + 5, p + 4, 2);
  out[used + 7] = '-';
  memcpy(out + used + 8, p + 6, 2);
  used += 10;
}

static void logical_cell(unsigned char c) {
  if (c == 'T' || c == 't' || c == 'Y' || c == 'y') out[used++] = 'T';
  if (c == 'F' || c == 'f' || c == 'N' || c == 'n') out[used++] = 'F';
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: dump_floor TABLE.DBF [CODEPAGE]\n");
    return 2;
  }
  code_page_table(argc > 2 ? argv[2] : "CP437");
  FILE* in = fopen(argv[1], "rb");
  unsigned char head[32];
  if (!in || fread(head, 1, 32, in) != 32) return 1;
  const uint32_t records = head[4] | head[5] << 8 | head[6] << 16 | (uint32_t)head[7] << 24;
  const unsigned header = head[8] | head[9] << 8, length = head[10] | head[11] << 8;
  struct field fields[kMaxFields];
  char names[kMaxFields][12];
  int count = 0;
  unsigned offset = 1;
  unsigned char d[32];
  while (count < kMaxFields && 32 + 32 * (unsigned)(count + 1) < header &&
         fread(d, 1, 32, in) == 32 && d[0] != 0x0D) {
    memcpy(names[count], d, 11);
    names[count][11] = 0;
    fields[count].type = (char)d[11];
    fields[count].offset = offset;
    fields[count].length = d[16];
    offset += d[16];
    ++count;
  }
  for (int f = 0; f < count; ++f) {
    if (f > 0) out[used++] = ',';
    text_cell((const unsigned char*)names[f], (unsigned)strlen(names[f]));
  }
  memcpy(out + used, "\r\n", 2);
  used += 2;
  fseek(in, header, SEEK_SET);
  enum { kChunkRecords = 4096 };
  unsigned char* chunk = malloc((size_t)length * kChunkRecords);
  for (uint32_t done = 0; done < records;) {
    const size_t want = records - done < kChunkRecords ? records - done : kChunkRecords;
    const size_t got = fread(chunk, length, want, in);
    if (got == 0) break;
    for (size_t r = 0; r < got; ++r) {
      const unsigned char* record = chunk + r * length;
      if (record[0] == '*') continue;
      for (int f = 0; f < count; ++f) {
        if (f > 0) out[used++] = ',';
        const unsigned char* p = record + fields[f].offset;
        switch (fields[f].type) {
          case 'N':
          case 'F': number_cell(p, fields[f].length); break;
          case 'D': date_cell(p, fields[f].length); break;
          case 'L': logical_cell(*p); break;
          default: text_cell(p, fields[f].length);
        }
      }
      memcpy(out + used, "\r\n", 2);
      used += 2;
      if (used >= kOutSize) flush_out();
    }
    done += (uint32_t)got;
  }
  flush_out();
  free(chunk);
  fclose(in);
  return 0;
}

#pragma once
// DbfTable: one dBase table file. It reads the header and field descriptors, keeps one record in
// a buffer, positions by record number, writes records back in place, appends, marks records
// deleted, keeps the header's date and count current and, on a shared file, locks records, the
// append region or the whole table so that several programs can work on one table at once.
//
// The record buffer is the only record storage: gets read it, puts change it, and nothing reaches
// the file before Post, WriteRecord, Append, MarkDeleted or Recall.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/data_file.h"
#include "db/day_number.h"
#include "db/dbf_format.h"

namespace vx {

enum TableStateCode : uint8_t {
  tsUnusable = 0,  // file missing or rejected
  tsClosed = 1,
  tsOpen = 2,
  tsModified = 3,  // records written, header not yet rewritten
};

// Codes of Go besides record numbers.
enum GoCode : int64_t {
  goNext = -1,
  goPrevious = -2,
  goTop = -3,
  goBottom = -4,
};

using FieldDescriptor = dbf::FieldLayout;

class DbfTable : public DataFile {
 public:
  // Byte offset added to record positions for region locks: the regions lie above any real file
  // data, so they never block reading or writing and only coordinate programs using this scheme.
  static constexpr uint32_t kLockBase = 0x40000000;
  static uint16_t RetryLimit();
  static void SetRetryLimit(uint16_t limit);
  // Whether tables opened from now on may be Visual FoxPro tables, to be read only: their
  // records are given as stored, and every write to them is refused (erBadVersion at
  // elReadOnlyVersion). Off by default: the toolkit and the demo keep to the versions the engine
  // writes.
  static bool ReadsVisualFoxPro();
  static void SetReadsVisualFoxPro(bool on);

  // name is the table's DOS name without the extension; Create<DbfTable>(name) also reads it.
  explicit DbfTable(std::string_view name);
  ~DbfTable() override;

  // Reads the header and descriptors (the two construction steps). False only when the file
  // exists but cannot be opened; a missing or rejected file gives an unusable table.
  bool Start() override;

  void Close() override;
  void Commit() override;

  virtual void Append();
  virtual void Go(int64_t n);
  virtual void WriteHeader();
  virtual bool LockAppend();
  virtual bool LockTable();
  virtual void UnlockRecord();
  virtual bool LockRecord();
  virtual void Open();
  virtual void WriteRecord(int64_t n);
  virtual uint32_t CountRecords();
  virtual void Post();
  virtual const FieldDescriptor* FieldByName(std::string_view name);
  virtual void BlankRecord();
  virtual DayNumber GetDate(std::string_view name);
  virtual DayNumber GetDateN(int n);
  virtual void PutDate(std::string_view name, DayNumber day);
  virtual void PutDateN(int n, DayNumber day);
  virtual void MarkDeleted();
  virtual std::string GetRaw(std::string_view name);
  virtual std::string GetRawN(int n);
  virtual void PutRaw(std::string_view name, std::string_view text);
  virtual void PutRawN(int n, std::string_view text);
  virtual uint8_t FieldDecimals(int n);
  virtual uint16_t FieldLength(int n);
  virtual std::string FieldName(int n);
  virtual char FieldType(int n);
  virtual bool GetLogical(std::string_view name);
  virtual bool GetLogicalN(int n);
  virtual void PutLogical(std::string_view name, bool value);
  virtual void PutLogicalN(int n, bool value);
  virtual long double GetNumber(std::string_view name);
  virtual long double GetNumberN(int n);
  virtual void PutNumber(std::string_view name, long double value);
  virtual void PutNumberN(int n, long double value);
  virtual std::string GetText(std::string_view name);
  virtual std::string GetTextN(int n);
  virtual void PutText(std::string_view name, std::string_view text);
  virtual void PutTextN(int n, std::string_view text);
  virtual void Recall();

  // Whether record n is in the file: a number beyond the count known is counted again from the
  // file's size first, since another program may have appended meanwhile.
  bool HoldsRecord(int64_t n);

  // Whether the file's size, given in size, is the header plus whole records, with or without the
  // end mark. A write into a file of any other size would land where the header's layout puts no
  // record (a header that contradicts its file, a record torn at the end), so writers ask first,
  // under the lock they hold.
  bool SizeFitsLayout(uint32_t& size);
  // LockAppend with the table's retries; the refusal is reported. Append takes the lock itself; a
  // caller that must write something before the record (its memo) takes it first and releases it
  // with UnlockRecord after the Append.
  bool AcquireAppendLock();

  // Sequential reading without a system call per record: Go reads whole runs of records into a
  // buffer and serves later positions from it. Records that other programs change meanwhile are
  // seen only after the buffer moves on, so shared editors leave this off; the table's own writes
  // empty the buffer.
  void SetReadAhead(bool on);
  bool ReadAhead() const { return !readAhead_.empty(); }

  const uint8_t* Header() const { return header_; }
  uint8_t TableState() const { return tableState_; }
  uint32_t RecCount() const { return recCount_; }
  uint16_t HeaderLength() const { return headerLength_; }
  uint16_t RecordLength() const { return recordLength_; }
  uint16_t FieldCount() const { return static_cast<uint16_t>(fields_.size()); }
  bool Deleted() const { return deleted_; }
  uint32_t RecNo() const { return recNo_; }
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  uint8_t Version() const { return version_; }
  bool TableLocked() const { return tableLocked_; }
  uint16_t LockCount() const { return lockCount_; }
  bool HasMemo() const { return hasMemo_; }
  // Where the table's layout failed (elHeaderLength, elFieldLayout), 0 for a sound one: only a
  // table that reads damaged tables (ReadsDamagedTables) is left open with such a layout.
  uint16_t LayoutFault() const { return layoutFault_; }
  const FieldDescriptor* LastField() const { return lastField_; }
  const FieldDescriptor* Field(int n) const;
  // The record as it stands in the buffer (RecordLength bytes, then a fixed 0x1A).
  const uint8_t* RecordBuffer() const { return record_.data(); }

 protected:
  // Whether a table whose layout is damaged (a header length too small for its descriptors,
  // fields that do not fit into the record) stays open for reading once its Error has returned:
  // it then has the fields that lie inside both the header and the record, and refuses every
  // write. Off here: such a table is unusable. Heirs that read what they can turn it on.
  virtual bool ReadsDamagedTables() const { return false; }
  void SetEof(bool eof) { eof_ = eof; }
  // For an heir that opens the table to write at once: the file opened to read the header at
  // start-up stays open for Open, so a command that writes opens it once.
  void StayOpenAfterStart() { staysOpenAfterStart_ = true; }
  void SetBof(bool bof) { bof_ = bof; }

 private:
  bool ReadHeader();
  bool ReadDescriptors();
  bool RefusesWrites();
  bool LockRequest(uint32_t offset, uint32_t length);
  // Whether the lock held is the append lock at the end LockAppend found under it (the end then
  // stays put: another appender's region overlaps it).
  bool HoldsAppendLock() const;
  bool LockHeaderBytes();
  bool ReadRecord(uint32_t target);
  bool ReadRecordAhead(int64_t offset);
  int64_t RecordOffset(uint32_t n) const;
  const FieldDescriptor* TypedField(std::string_view name, char type);
  const FieldDescriptor* NumberedField(int n);
  std::string RawText(const FieldDescriptor* field) const;
  // A table the engine only reads, or one whose layout is damaged.
  bool WritesBarred() const;
  void Store(const FieldDescriptor* field, std::string_view text);
  void StoreLong(const FieldDescriptor* field, std::string_view text);
  std::string DisplayText(const FieldDescriptor* field) const;
  void StoreDisplayText(const FieldDescriptor* field, std::string_view text);
  void WriteDeletionMark(bool deleted);
  void GiveBackEnd(uint32_t size, uint32_t rest);

  uint8_t header_[dbf::kHeaderSize] = {};
  uint8_t tableState_ = tsUnusable;
  uint32_t recCount_ = 0;
  uint16_t headerLength_ = 0;
  uint16_t recordLength_ = 0;
  bool deleted_ = false;
  std::vector<uint8_t> descriptorBytes_;
  std::vector<FieldDescriptor> fields_;
  uint32_t recNo_ = 0;
  std::vector<uint8_t> record_;
  bool eof_ = false;
  bool bof_ = false;
  uint8_t version_ = 0;
  bool tableLocked_ = false;
  uint16_t lockCount_ = 0;
  bool hasMemo_ = false;
  uint16_t layoutFault_ = 0;
  const FieldDescriptor* lastField_ = nullptr;
  bool staysOpenAfterStart_ = false;
  uint32_t appendLockedSize_ = 0;  // bytes, as LockAppend found them under its lock

  std::vector<uint8_t> readAhead_;
  int64_t readAheadStart_ = -1;
  uint32_t readAheadBytes_ = 0;
};

}  // namespace vx

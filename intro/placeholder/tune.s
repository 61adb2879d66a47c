| A stand-in for the intro's own tune until it is in: a square-wave arpeggio on Paula
| voice 0 (left) over a slower bass line on voice 1 (right). Init at offset 0, play (one
| call per 50 Hz pass) at offset 8.
        .text
init:
        bra.w   start
        .org    8
play:
        lea     count(pc),a0
        addq.w  #1,(a0)
        move.w  (a0),d0
        lsr.w   #3,d0                   | a new note every 8 passes
        and.w   #3,d0
        add.w   d0,d0
        lea     notes(pc),a1
        move.w  0(a1,d0.w),0xdff0a6     | AUD0PER
        move.w  (a0),d0
        lsr.w   #5,d0                   | a new bass note every 32 passes
        and.w   #3,d0
        add.w   d0,d0
        lea     bass(pc),a1
        move.w  0(a1,d0.w),0xdff0b6     | AUD1PER
        rts

start:
        lea     wave(pc),a0
        move.l  a0,0xdff0a0             | AUD0LC
        move.l  a0,0xdff0b0             | AUD1LC
        move.w  #16,0xdff0a4            | AUD0LEN: 16 words
        move.w  #16,0xdff0b4
        move.w  #428,0xdff0a6
        move.w  #856,0xdff0b6
        move.w  #32,0xdff0a8            | AUD0VOL
        move.w  #40,0xdff0b8
        move.w  #0x8203,0xdff096        | DMACON: set master, voices 0 and 1
        rts

| Periods of a 32-byte wave: C E G C above middle C; bass C A F G an octave or two below.
notes:  .word   428,339,285,214
bass:   .word   856,1016,1280,1140
count:  .word   0
wave:
        .rept   16
        .byte   0x40
        .endr
        .rept   16
        .byte   0xc0
        .endr

| Seed replay for the player target (Paula): the init routine points voices 0 and 1 at a
| square wave and starts their DMA; the play routine sweeps voice 0's period and volume.
| Init at offset 0, play at offset 8.
        .text
        bra.w   init

        .org    8
play:
        lea     0xdff000,a6
        lea     state(pc),a0
        addq.w  #7,(a0)
        move.w  (a0),d0
        and.w   #0x1ff,d0
        add.w   #124,d0
        move.w  d0,0xa6(a6)             | AUD0PER
        lsr.w   #3,d0
        and.w   #63,d0
        move.w  d0,0xa8(a6)             | AUD0VOL
        rts

init:
        lea     0xdff000,a6
        lea     sample(pc),a0
        move.l  a0,0xa0(a6)             | AUD0LC
        move.w  #16,0xa4(a6)            | AUD0LEN, words
        move.w  #254,0xa6(a6)           | AUD0PER
        move.w  #64,0xa8(a6)            | AUD0VOL
        move.l  a0,0xb0(a6)             | AUD1LC
        move.w  #8,0xb4(a6)             | AUD1LEN
        move.w  #400,0xb6(a6)           | AUD1PER
        move.w  #40,0xb8(a6)            | AUD1VOL
        move.w  #0x8203,0x96(a6)        | DMACON: set master, voices 0 and 1
        rts

state:  .word   0
sample: .byte   127,127,127,127,127,127,127,127,127,127,127,127,127,127,127,127
        .byte   -128,-128,-128,-128,-128,-128,-128,-128,-128,-128,-128,-128,-128,-128,-128,-128

| An STE tune as drivers write them: init looks up the sound cookie and starts its DMA sample
| (a 782 Hz square, mono at 12.5 kHz, looped) only when "_SND" says that DMA sound is there;
| the YM-2149 plays a 488 Hz tone on channel A beside it. The play routine does nothing.
| Lookups store the cookie's value, or -1 when it is missing, at 0x1000 ("_SND"), 0x1004
| ("_MCH"), 0x1008 ("_FPU") and 0x100C (id 0: the closing entry). Init ends by clearing the
| jar pointer, which the next track start must write again.
        .text
        bra.w   init            | 0: init
        rts                     | 4: exit
        nop
        rts                     | 8: play
        nop

        .macro  lookup id, slot
        move.l  #\id,d0
        bsr     cookie
        move.l  d1,(\slot).w
        .endm

        .macro  dma_address reg_hi, label
        lea     \label(pc),a1
        move.l  a1,d0
        move.b  d0,\reg_hi+4
        lsr.l   #8,d0
        move.b  d0,\reg_hi+2
        lsr.l   #8,d0
        move.b  d0,\reg_hi
        .endm

        .macro  ym reg, value
        move.b  #\reg,0xffff8800
        move.b  #\value,0xffff8802
        .endm

init:   lookup  0x5F534E44, 0x1000      | "_SND"
        lookup  0x5F4D4348, 0x1004      | "_MCH"
        lookup  0x5F465055, 0x1008      | "_FPU"
        lookup  0, 0x100C

        ym      0, 0x00                 | channel A: period 256, 2 MHz / 16 / 256 = 488 Hz
        ym      1, 0x01
        ym      7, 0x3E                 | tone A only
        ym      8, 15

        move.l  (0x1000).w,d0
        cmpi.l  #-1,d0                  | no "_SND": a plain ST
        beq     no_dma
        btst    #1,d0                   | bit 1: DMA sound
        beq     no_dma
        dma_address 0xffff8903, wave
        dma_address 0xffff890f, wave_end
        move.b  #0x81,0xffff8921        | mono, 12.5 kHz
        move.b  #3,0xffff8901           | play, loop
no_dma: clr.l   (0x5A0).w
        rts

| D0 = cookie id; D1 = its value, or -1 when the jar holds no such cookie (or there is no
| jar). Id 0 finds the closing entry, whose value is the number of slots.
cookie: movea.l (0x5A0).w,a0
        moveq   #-1,d1
        move.l  a0,d2
        beq     cookie_done
cookie_next:
        move.l  (a0)+,d2
        move.l  (a0)+,d3
        cmp.l   d0,d2
        beq     cookie_found
        tst.l   d2
        bne     cookie_next
        rts
cookie_found:
        move.l  d3,d1
cookie_done:
        rts

        .even
wave:   .byte   64,64,64,64,64,64,64,64,-64,-64,-64,-64,-64,-64,-64,-64
wave_end:
